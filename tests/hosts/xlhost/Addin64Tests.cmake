add_library(xlhost64_fakeserver MODULE FakeServer.cpp)
target_include_directories(xlhost64_fakeserver PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(xlhost64_fakeserver PRIVATE qv_platform_com)
set_target_properties(xlhost64_fakeserver PROPERTIES CXX_VISIBILITY_PRESET hidden)

add_executable(xlhost64_test
  XlHost.cpp
  XlHostCallbacks.cpp
  ../ExportedNames.cpp
  ../PrivateConfig.cpp
  HostApplication.cpp
  Addin64Test.cpp
  Addin64LifeTest.cpp
  Addin64FunctionsTest.cpp
  Addin64CommandsTest.cpp
  Addin64EventsTest.cpp)
target_include_directories(xlhost64_test PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(xlhost64_test PRIVATE qv_platform_xll qv_platform_com qv_services qv_test_common
                      GTest::gtest_main ${CMAKE_DL_LIBS})
set_target_properties(xlhost64_test PROPERTIES ENABLE_EXPORTS ON)
qv_compile_tests_in_batches(xlhost64_test)
add_dependencies(xlhost64_test QuorvaneXL64 QuorvaneVB xlhost64_fakeserver)
target_compile_definitions(xlhost64_test PRIVATE
  QV_ADDIN64_PATH="$<TARGET_FILE:QuorvaneXL64>"
  QV_AUTOMATION_LIBRARY="$<TARGET_FILE:QuorvaneVB>"
  QV_FAKE_SERVER_PATH="$<TARGET_FILE:xlhost64_fakeserver>"
  QV_FIXTURE_DIR="${CMAKE_CURRENT_SOURCE_DIR}/fixtures")
# With the engine library built, the stand-in outside server forwards to it and the whole road
# runs; its windows need Qt's offscreen platform.
if(TARGET QuorvaneDLL)
  target_sources(xlhost64_test PRIVATE Addin64RoadTest.cpp ../LeakSuppressions.cpp)
  target_link_libraries(xlhost64_test PRIVATE Qt6::Widgets)
  target_compile_definitions(xlhost64_test PRIVATE QV_SERVER_PATH="$<TARGET_FILE:QuorvaneCOM>")
  add_dependencies(xlhost64_test QuorvaneCOM)
endif()
gtest_discover_tests(xlhost64_test
  DISCOVERY_MODE PRE_TEST
  PROPERTIES LABELS addin64 ENVIRONMENT QT_QPA_PLATFORM=offscreen)
