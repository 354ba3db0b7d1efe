# The thread bases, the message buffer and the typed settings records sit in
# base, below every subsystem library, since service threads and objects
# of other folders derive from them or read settings through them. Included
# by base/CMakeLists.txt and by the fuzz build.
set(base_sources ${CMAKE_CURRENT_LIST_DIR}/Thread.cpp ${CMAKE_CURRENT_LIST_DIR}/ThreadBuffer.cpp
                 ${CMAKE_CURRENT_LIST_DIR}/CommonRecord.cpp)
find_package(OpenThreads REQUIRED)
add_library(base STATIC ${base_sources})
target_include_directories(base PUBLIC ${GAME_ROOT} ${OPENTHREADS_INCLUDE_DIR})
target_link_libraries(base PUBLIC platform_settings platform_common platform_core platform_win
                      ${OPENTHREADS_LIBRARY} Threads::Threads)
set_property(GLOBAL APPEND PROPERTY GAME_LIBRARIES base)
