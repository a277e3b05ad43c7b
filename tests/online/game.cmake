# The online game scene's tests (suites OnlineGame...): the message texts as plain functions, and
# the scene against the stand-in service with a second player in a process of its own.
tessaroo_test(online_game_text_tests
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/game_text_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/../support/TestMain.cpp
  DEPS online
  LABELS online)

if(TARGET cloud-service AND TARGET mp_player AND TARGET resources)
  tessaroo_test(online_game_scene_tests
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/game_scene_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/game_seats_test.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/game_play_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/game_exits_test.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/game_peers_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/game_lost_tables_test.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/../support/TestMain.cpp
    DEPS online test_support
    LABELS "online;net;thread"
    TIMEOUT 120)
  target_include_directories(online_game_scene_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}
    ${PROJECT_SOURCE_DIR}/tests/multiplayer ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(online_game_scene_tests PRIVATE
    TESSAROO_RESOURCES_DIR="${TESSAROO_RESOURCES_DIR}"
    MP_CLOUD_SERVICE_BINARY="$<TARGET_FILE:cloud-service>"
    MP_PLAYER_BINARY="$<TARGET_FILE:mp_player>")
  add_dependencies(online_game_scene_tests cloud-service mp_player resources)
endif()
