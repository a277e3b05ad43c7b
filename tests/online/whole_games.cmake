# Whole online games: every player a device of its own (online_device: the scene and its client in
# the headless engine), driven by the test over standard input, against the stand-in service.
if(TARGET cloud-service AND TARGET resources)
  add_executable(online_device ${CMAKE_CURRENT_SOURCE_DIR}/online_device.cpp)
  target_compile_options(online_device PRIVATE ${TESSAROO_WARNINGS})
  target_link_libraries(online_device PRIVATE online Threads::Threads)
  target_compile_definitions(online_device PRIVATE TESSAROO_RESOURCES_DIR="${TESSAROO_RESOURCES_DIR}")
  add_dependencies(online_device resources)

  tessaroo_test(online_whole_games_tests
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/whole_games_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/../support/TestMain.cpp
    DEPS test_support
    LABELS "online;net;thread"
    TIMEOUT 300)
  target_include_directories(online_whole_games_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/multiplayer)
  target_compile_definitions(online_whole_games_tests PRIVATE
    MP_CLOUD_SERVICE_BINARY="$<TARGET_FILE:cloud-service>"
    ONLINE_DEVICE_BINARY="$<TARGET_FILE:online_device>")
  add_dependencies(online_whole_games_tests cloud-service online_device)

  # Two whole devices at a table with a third seat held by a bare client that sends what it likes.
  if(TARGET mp_player)
    tessaroo_test(online_hostile_table_tests
      SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/whole_games_hostile_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/../support/TestMain.cpp
      DEPS test_support
      LABELS "online;net;thread"
      TIMEOUT 300)
    target_include_directories(online_hostile_table_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/multiplayer)
    target_compile_definitions(online_hostile_table_tests PRIVATE
      MP_CLOUD_SERVICE_BINARY="$<TARGET_FILE:cloud-service>"
      ONLINE_DEVICE_BINARY="$<TARGET_FILE:online_device>"
      MP_PLAYER_BINARY="$<TARGET_FILE:mp_player>")
    add_dependencies(online_hostile_table_tests cloud-service online_device mp_player)
  endif()
endif()
