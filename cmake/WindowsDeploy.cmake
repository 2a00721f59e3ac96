# Without windeployqt (a Qt cross-built on Linux has none), the install step lays out what it
# would: Qt's libraries beside the executable, the platform and style plugins in their
# folders, Qt's Brazilian Portuguese texts, and the compiler's runtime libraries.
set(TRESMON_QT_TRANSLATIONS "" CACHE PATH
    "Folder holding qtbase_pt_BR.qm (the Qt translations are the same files on every system)")

function(tresmon_install_windows_runtime)
    install(FILES $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets>
                  $<TARGET_FILE:Qt6::PrintSupport> DESTINATION .)
    install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION platforms)
    install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> DESTINATION styles)
    if(TRESMON_QT_TRANSLATIONS)
        install(FILES ${TRESMON_QT_TRANSLATIONS}/qtbase_pt_BR.qm DESTINATION translations)
    endif()
    if(MINGW)
        foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
            execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                            OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
            if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
                message(FATAL_ERROR "${dll} not found beside ${CMAKE_CXX_COMPILER}")
            endif()
            install(FILES ${path} DESTINATION .)
        endforeach()
    endif()
endfunction()
