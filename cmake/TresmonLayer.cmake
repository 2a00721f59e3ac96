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
