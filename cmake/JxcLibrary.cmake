# One static library per source folder: jxc_<folder>, built from every .cpp/.h/.qrc in it.
function(jxc_add_library folder)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  add_library(jxc_${folder} STATIC ${srcs})
  target_include_directories(jxc_${folder} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(jxc_${folder} PUBLIC ${ARG_LINKS})
endfunction()

# One GoogleTest executable per tests/ folder, registered with CTest.
function(jxc_add_test_folder folder)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT srcs)
    return()
  endif()
  add_executable(test_${folder} ${srcs})
  target_link_libraries(test_${folder} PRIVATE jxc_testsupport ${ARG_LINKS} GTest::gtest GTest::gmock)
  gtest_discover_tests(test_${folder}
    DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()
