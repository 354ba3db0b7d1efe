# The fuzz targets, each tests/fuzz/<name>.cpp with the libraries it reads
# through. Included by the main build (a clang build under the sanitizers,
# where the targets link the libraries the unit tests use) and by the
# standalone fuzz project (any other build); each defines fuzz_target().
fuzz_target(fuzz_cfgreader platform_common)
fuzz_target(fuzz_script_lexer script)
fuzz_target(fuzz_encoders objects)
fuzz_target(fuzz_track_reader recording)
fuzz_target(fuzz_sim_track_reader recording)
fuzz_target(fuzz_script_preprocessor script)
fuzz_target(fuzz_scb_reader script)
fuzz_target(fuzz_scb_machine script)
fuzz_target(fuzz_body_packets objects)
# The number routines' comparisons run millions of times a run: tracing them
# costs most of the time and finds nothing the edges do not.
set_source_files_properties(${GAME_ROOT}/online/cipher/BigNumber.cpp DIRECTORY ${GAME_ROOT}/online/cipher
                            PROPERTIES COMPILE_OPTIONS -fno-sanitize-coverage=trace-cmp)
foreach(target fuzz_cipher_formats fuzz_cipher_rsa_decode fuzz_cipher_simple_decode)
  fuzz_target(${target} online_cipher)
endforeach()
fuzz_target(fuzz_mgen_lexems missiongen_base)
fuzz_target(fuzz_mgen_template missiongen_template)
fuzz_target(fuzz_mgen_theatre missiongen_data)
fuzz_target(fuzz_mgen_locations missiongen_rules missiongen_data)
fuzz_target(fuzz_mgen_groups missiongen_actions missiongen_pipeline missiongen_expression missiongen_base)
fuzz_target(fuzz_mgen_overlay missiongen_overlay)
fuzz_target(fuzz_mgen_texts missiongen_briefing missiongen_template missiongen_entry)
fuzz_target(fuzz_service_replies online)
fuzz_target(fuzz_web_replies online)
fuzz_target(fuzz_shape_reader collision)
fuzz_target(fuzz_character_files characters)
fuzz_target(fuzz_character_packets characters)
fuzz_target(fuzz_turret_config turrets)
fuzz_target(fuzz_store_files ballistics_stores)
fuzz_target(fuzz_turret_guns turrets)
fuzz_target(fuzz_turret_state turrets)
fuzz_target(fuzz_camera_operator_state cameras)
fuzz_target(fuzz_tank_commands ai_ground)
fuzz_target(fuzz_vehicle_turret_commands ai_ground_vehicleturret)
fuzz_target(fuzz_vehicle_orders ai_ground_vehicle)
fuzz_target(fuzz_vehicle_commander_messages ai_ground_commander)
fuzz_target(fuzz_land_state vehicles)
fuzz_target(fuzz_vehicle_static_state vehicles)
fuzz_target(fuzz_vehicle_turret_shot vehicle_turrets)
fuzz_target(fuzz_ship_commands vehicles_ships)
fuzz_target(fuzz_train_state vehicles_trains)
# The UI bridge's readers are built from their own files: the bridge's
# library needs the renderer, input and sound stand-ins as well.
fuzz_target(fuzz_ui_texts platform_uikit platform_common)
target_sources(fuzz_ui_texts PRIVATE ${GAME_ROOT}/ui/SkinTable.cpp ${GAME_ROOT}/ui/ServerSettings.cpp ${GAME_ROOT}/ui/ServiceTexts.cpp
                                     ${GAME_ROOT}/ui/SimulationSettings.cpp)
fuzz_target(fuzz_input_map platform_input)
fuzz_target(fuzz_scripted_device platform_input)
fuzz_target(fuzz_tree_cache platform_mission platform_common)
target_sources(fuzz_tree_cache PRIVATE ${GAME_ROOT}/ui/ContentTree.cpp ${GAME_ROOT}/ui/ContentTreeCache.cpp)
# The firing-table reader is built from its own file: the ballistics library
# needs the object core.
fuzz_target(fuzz_firing_table platform_common)
target_sources(fuzz_firing_table PRIVATE ${GAME_ROOT}/ballistics/BallisticTable.cpp)
fuzz_target(fuzz_mission_reader platform_mission)
# The shell's reply readers and rotation, from their own files like the UI's.
fuzz_target(fuzz_shell_replies platform_common)
target_sources(fuzz_shell_replies PRIVATE ${GAME_ROOT}/app/ServiceReplyReaders.cpp ${GAME_ROOT}/app/MissionRotation.cpp
                                          ${GAME_ROOT}/ui/ServerSettings.cpp ${GAME_ROOT}/ui/SimulationSettings.cpp)
fuzz_target(fuzz_landscape platform_mission)
fuzz_target(fuzz_aeroplane_type platform_physics)
fuzz_target(fuzz_plane_config aircraft)
fuzz_target(fuzz_ai_profile ai_plane_pilot)
fuzz_target(fuzz_plane_blocks aircraft)
fuzz_target(fuzz_plane_guns aircraft)
fuzz_target(fuzz_world_packets world)
fuzz_target(fuzz_logic_objects world)
fuzz_target(fuzz_static_state world)
fuzz_target(fuzz_forest_state world)
# The camera files, from their own files: the cameras' library needs the
# object core.
fuzz_target(fuzz_camera_files platform_common)
target_sources(fuzz_camera_files PRIVATE ${GAME_ROOT}/cameras/FixedCameras.cpp ${GAME_ROOT}/cameras/HeadShake.cpp)
# The root object's simulation-message pass, over the whole shell.
fuzz_target(fuzz_message_pass app)
# The shell's readers of UI records and configurations around the menu
# scenes and the generator, over the whole shell.
fuzz_target(fuzz_shell_selection app)
# The menu scene's scene file and aircraft configuration.
fuzz_target(fuzz_menu_scene ui)
# The hangar's readers of an aircraft's configurations.
fuzz_target(fuzz_hangar_configs ui)
fuzz_target(fuzz_link_packets world)
# The console's line parser, from its own file: the console library needs the
# input and settings stand-ins.
fuzz_target(fuzz_console_line)
target_sources(fuzz_console_line PRIVATE ${GAME_ROOT}/platform/console/ConsoleLine.cpp)
target_include_directories(fuzz_console_line PRIVATE ${GAME_ROOT})
# The shared group's state reader, from its own file: the simulation library
# needs the whole object core.
fuzz_target(fuzz_group_state platform_core)
target_sources(fuzz_group_state PRIVATE ${GAME_ROOT}/simulation/GroupState.cpp)
# The mission object's packets and the scenario messages, from their own
# file: the simulation library needs the whole object core.
fuzz_target(fuzz_game_mission_packets objects platform_mission)
target_sources(fuzz_game_mission_packets PRIVATE ${GAME_ROOT}/simulation/GameMissionWire.cpp
               ${GAME_ROOT}/simulation/MapObjectWire.cpp
               ${GAME_ROOT}/simulation/SpawnWire.cpp)
fuzz_target(fuzz_scenario_messages objects platform_mission)
target_sources(fuzz_scenario_messages PRIVATE ${GAME_ROOT}/simulation/GameMissionWire.cpp)
# The chat object's radio packet, from its own file.
fuzz_target(fuzz_chat_radio platform_core)
target_sources(fuzz_chat_radio PRIVATE ${GAME_ROOT}/simulation/ChatWire.cpp)
# The hit records and the explosion hit stream, from their own file.
fuzz_target(fuzz_hit_transfer platform_common)
target_sources(fuzz_hit_transfer PRIVATE ${GAME_ROOT}/simulation/HitTransfer.cpp)
# The simulation thread's inbound pass and the craft selection record.
fuzz_target(fuzz_game_messages simulation)
# The block damage configuration, from its own file: the world library needs the object core.
fuzz_target(fuzz_block_config platform_common platform_mission collision)
target_sources(fuzz_block_config PRIVATE ${GAME_ROOT}/world/StaticBlockConfig.cpp)
# The network library's frame reader.
fuzz_target(fuzz_net_frames platform_net)
# Both ends of the mission-file download, from their own files: the
# simulation library needs the whole object core.
fuzz_target(fuzz_download_server base platform_net platform_common)
target_sources(fuzz_download_server PRIVATE ${GAME_ROOT}/simulation/DownloadServer.cpp ${GAME_ROOT}/simulation/MissionFiles.cpp)
fuzz_target(fuzz_download_client base platform_net platform_common)
target_sources(fuzz_download_client PRIVATE ${GAME_ROOT}/simulation/DownloadClient.cpp ${GAME_ROOT}/simulation/MissionFiles.cpp)
# The replicated state of static blocks and block arrays.
fuzz_target(fuzz_block_state world)
# The packed airfield, influence-area and flag descriptions, from their own file.
fuzz_target(fuzz_airfield_info)
target_sources(fuzz_airfield_info PRIVATE ${GAME_ROOT}/world/AirfieldInfo.cpp)
target_include_directories(fuzz_airfield_info PRIVATE ${GAME_ROOT})
# The explosion object's start packet on a network copy.
fuzz_target(fuzz_explosion_start ballistics)
fuzz_target(fuzz_mission_logs recording)
# The airfield dialogue's messages from the tower and the flight.
fuzz_target(fuzz_airfield_dialogue ai_plane_controller)
fuzz_target(fuzz_flight_monitor ai_plane_monitor)
# The radio phrase configuration, the radio database and the templates the generator cuts into words.
fuzz_target(fuzz_radio_phrases simulation)
# The career verbs over a scratch career database, the log parser's reader
# and the offline proxy's reading of the parser's result.
fuzz_target(fuzz_career_verbs online_career online)
fuzz_target(fuzz_log_parser online_lparser)
fuzz_target(fuzz_offline_result online online_career)
# The master service's reading of a request, over loopback into the service itself.
fuzz_target(fuzz_master_requests master_service_core)
fuzz_target(fuzz_platform_config drivetrain)
fuzz_target(fuzz_train_orders ai_ground_train)
fuzz_target(fuzz_platform_vehicle_config vehicles_platform)
fuzz_target(fuzz_commander_orders vehicles_platform)
fuzz_target(fuzz_platform_turret_orders ai_ground_platformturret)
fuzz_target(fuzz_plane_orders ai_plane_orders)
