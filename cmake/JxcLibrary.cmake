# A library's .cpp files compile in unity batches of JXC_UNITY_BATCH files (0: each on its own), which
# spares most of the Qt headers' cost. Files of one batch share one translation unit, so two files'
# file-local names (an anonymous namespace's or a static's) must not clash: a file whose local names
# clash with another's of its library is named under ALONE (relative to the folder) and compiles on
# its own. The batches follow the files' sorted paths.
function(jxc_unity target)
  cmake_parse_arguments(ARG "" "" "ALONE" ${ARGN})
  if(JXC_UNITY_BATCH GREATER 0)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${JXC_UNITY_BATCH})
    foreach(f IN LISTS ARG_ALONE)
      set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/${f} TARGET_DIRECTORY ${target}
                                  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endforeach()
  endif()
endfunction()

# One static library per source folder: jxc_<folder>, built from every .cpp/.h/.qrc in it.
# ALONE: files compiled outside the unity batches (see jxc_unity).
function(jxc_add_library folder)
  cmake_parse_arguments(ARG "" "" "LINKS;ALONE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  add_library(jxc_${folder} STATIC ${srcs})
  target_include_directories(jxc_${folder} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(jxc_${folder} PUBLIC ${ARG_LINKS})
  jxc_unity(jxc_${folder} ALONE ${ARG_ALONE})
endfunction()

# Test and bench code is built for a short build, not for a debugger: no debug information, little
# optimisation, and its programs link without the libraries' debug sections. The libraries they
# test keep the build type's flags, so what is tested is what the programs run.
function(jxc_quick_build target level)
  target_compile_options(${target} PRIVATE ${level} -g0)
  target_link_options(${target} PRIVATE -Wl,--strip-debug)
endfunction()

# One GoogleTest executable per tests/ folder, registered with CTest. Its files compile in unity
# batches: a test folder's files share most of their headers. A CORE folder tests code without
# windows and links the fixture without widgets (tests/common/DbKit.h).
function(jxc_add_test_folder folder)
  cmake_parse_arguments(ARG "CORE" "" "LINKS;APART" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT srcs)
    return()
  endif()
  add_executable(test_${folder} ${srcs})
  if(ARG_CORE)
    target_link_libraries(test_${folder} PRIVATE jxc_testcoremain ${ARG_LINKS} GTest::gtest GTest::gmock)
  else()
    target_link_libraries(test_${folder} PRIVATE jxc_testsupport ${ARG_LINKS} GTest::gtest GTest::gmock)
  endif()
  jxc_quick_build(test_${folder} -O0)
  set_target_properties(test_${folder} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${JXC_TEST_UNITY_BATCH})
  # A test file's fixture lives in an anonymous namespace; included into a unity source, GCC takes
  # the file for a header and warns about every TEST_F on it, though the batch is one unit.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(test_${folder} PRIVATE -Wno-subobject-linkage)
  endif()
  jxc_add_test_batches(test_${folder} APART ${ARG_APART})
endfunction()

# Registers a test program's cases with CTest once it is linked, in batches of at most
# JXC_TEST_BATCH cases of one suite to a process (cmake/JxcTestBatches.cmake); the suites named in
# APART run each case in a process of its own.
function(jxc_add_test_batches target)
  cmake_parse_arguments(ARG "" "" "APART" ${ARGN})
  set(ctest_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_batches.cmake")
  list(JOIN ARG_APART "," apart)
  add_custom_command(
    TARGET ${target} POST_BUILD
    BYPRODUCTS ${ctest_file}
    COMMAND ${CMAKE_COMMAND} -D TEST_EXECUTABLE=$<TARGET_FILE:${target}> -D CTEST_FILE=${ctest_file}
            -D BATCH=${JXC_TEST_BATCH} -D APART=${apart} -D WORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR}
            -P ${PROJECT_SOURCE_DIR}/cmake/JxcTestBatches.cmake
    VERBATIM)
  # The batches are written as the program links: a change to how they are made links it again.
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/JxcTestBatches.cmake)
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake")
  file(WRITE ${include_file}
       "if(EXISTS \"${ctest_file}\")\n  include(\"${ctest_file}\")\nelse()\n"
       "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
