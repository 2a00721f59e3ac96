# A layer is one folder and one static library that takes every source in that folder, so a
# new file's place decides its library. Layers below link the ones they stand on, and only
# those: an include that points up finds no library to link.
function(tresmon_layer target)
    cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})  # EXCLUDE: files of the folder left out
    file(GLOB sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    foreach(file IN LISTS ARG_EXCLUDE)
        list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${file})
    endforeach()
    add_library(${target} STATIC ${sources})
endfunction()

# A widget layer: the same, with Qt's meta-object compiler.
function(tresmon_ui_layer target)
    tresmon_layer(${target} ${ARGN})
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
endfunction()

# Registers every test function of the Qt Test executable `target` as a CTest case of its own,
# named <prefix>.<function>, from the executable's own list (-functions) after each build: a case
# added to the source runs without being named again here. PROPERTIES: the cases' properties,
# as one line of text; LONGER: "<function> <seconds>" for a case that needs a longer timeout.
function(tresmon_qtest_cases target prefix)
    cmake_parse_arguments(ARG "" "PROPERTIES;LONGER" "" ${ARGN})
    set(cases ${CMAKE_CURRENT_BINARY_DIR}/${prefix}_cases.cmake)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:${target}> -DPREFIX=${prefix}
                -DOUT=${cases} "-DPROPERTIES=${ARG_PROPERTIES}" "-DLONGER=${ARG_LONGER}"
                -P ${PROJECT_SOURCE_DIR}/cmake/ListQtTestCases.cmake
        VERBATIM)
    # Until the executable is built there is no list: one case says so, and fails.
    set(include ${CMAKE_CURRENT_BINARY_DIR}/${prefix}_include.cmake)
    file(WRITE ${include}
         "if(EXISTS [=[${cases}]=])\n    include([=[${cases}]=])\nelse()\n"
         "    add_test([=[${prefix}_NOT_BUILT]=] [=[${prefix}_NOT_BUILT]=])\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include})
endfunction()
