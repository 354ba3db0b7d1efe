# The thread bases, the message buffer and the typed settings records sit in
# app_base, below every subsystem library, since service threads and objects
# of other folders derive from them or read settings through them. Included
# by app/CMakeLists.txt and by the fuzz build.
set(app_base_sources ${CMAKE_CURRENT_LIST_DIR}/Thread.cpp ${CMAKE_CURRENT_LIST_DIR}/ThreadBuffer.cpp
                     ${CMAKE_CURRENT_LIST_DIR}/CommonRecord.cpp)
find_package(OpenThreads REQUIRED)
add_library(app_base STATIC ${app_base_sources})
target_include_directories(app_base PUBLIC ${GAME_ROOT} ${OPENTHREADS_INCLUDE_DIR})
target_link_libraries(app_base PUBLIC platform_settings platform_common platform_core platform_win
                      ${OPENTHREADS_LIBRARY} Threads::Threads)
set_property(GLOBAL APPEND PROPERTY GAME_LIBRARIES app_base)
