# Helpers shared by every subsystem folder.

# Warnings on per target; errors when VORKLE_WERROR is set (CI).
function(vorkle_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(VORKLE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# vorkle_library(name [DIR subfolder] [EXCLUDE file...] [DEPS target...])
# One library from the .cpp and .h files of the current folder (or DIR below it) less the
# EXCLUDE files.
function(vorkle_library name)
  cmake_parse_arguments(ARG "" "DIR" "EXCLUDE;DEPS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  if(ARG_DIR)
    set(dir ${dir}/${ARG_DIR})
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${dir}/*.h)
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${dir}/${ex})
    list(REMOVE_ITEM headers ${dir}/${ex})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources} ${headers})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    vorkle_warnings(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# vorkle_test(name DEPS target...): one GoogleTest executable from the .cpp files of the
# current folder, registered with CTest and run with a private HOME and XDG folders.
function(vorkle_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  vorkle_warnings(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VORKLE_OUTPUT_DIR})
  add_test(NAME ${name}
           COMMAND ${CMAKE_SOURCE_DIR}/cmake/run_isolated.sh $<TARGET_FILE:${name}>)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VORKLE_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
    TIMEOUT 900)
endfunction()

# vorkle_bench(name DEPS target...): one Google Benchmark executable from the .cpp files
# of the current folder; built, never registered as a test.
function(vorkle_bench name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  vorkle_warnings(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VORKLE_OUTPUT_DIR})
endfunction()

# Copies the delivered data folders next to the program in the build tree and installs them
# (the manual in the documentation folder), with the splash picture Graphics/Logo.png that
# our script draws.
function(vorkle_copy_data)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(logo ${VORKLE_OUTPUT_DIR}/Graphics/Logo.png)
  add_custom_command(OUTPUT ${logo}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VORKLE_OUTPUT_DIR}/Graphics
    COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/scripts/make_logo.py ${logo}
    DEPENDS ${CMAKE_SOURCE_DIR}/scripts/make_logo.py ${CMAKE_SOURCE_DIR}/scripts/make_icon.py
    COMMENT "Drawing the splash picture Graphics/Logo.png")
  add_custom_target(vorkle_data ALL
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/data ${VORKLE_OUTPUT_DIR}
    DEPENDS ${logo}
    COMMENT "Copying data folders beside the program")
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${VORKLE_INSTALL_DATA_DIR} PATTERN ReadMe EXCLUDE)
  install(FILES ${CMAKE_SOURCE_DIR}/data/ReadMe/index.html DESTINATION ${VORKLE_INSTALL_DOC_DIR})
  install(FILES ${logo} DESTINATION ${VORKLE_INSTALL_DATA_DIR}/Graphics)
endfunction()
