# The table's rules as a model of their own: tables of cases, and the seeded simulation of several
# devices and the service (a long run with TABLE_SIM_LONG=1 in the environment).
tessaroo_test(online_table_tests
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/table_rules_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/table_simulation_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/TableSimulation.cpp ${CMAKE_CURRENT_SOURCE_DIR}/../support/TestMain.cpp
  DEPS online
  LABELS online
  TIMEOUT 300)
target_include_directories(online_table_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
