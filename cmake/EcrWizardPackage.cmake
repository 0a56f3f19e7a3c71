# The CMake package (EcrWizardConfig.cmake with its version file and targets), relocatable: it
# finds the rest of the installed tree from where it lies; and the pkg-config files.
include(CMakePackageConfigHelpers)

set(ECRWIZARD_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/EcrWizard)
install(EXPORT EcrWizardTargets NAMESPACE EcrWizard:: DESTINATION ${ECRWIZARD_CMAKE_DIR}
        COMPONENT Development)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/EcrWizardConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/EcrWizardConfig.cmake
                              INSTALL_DESTINATION ${ECRWIZARD_CMAKE_DIR})
# A new minor version keeps the interface of the older ones; a new major one does not.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/EcrWizardConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/EcrWizardConfig.cmake ${PROJECT_BINARY_DIR}/EcrWizardConfigVersion.cmake
        DESTINATION ${ECRWIZARD_CMAKE_DIR} COMPONENT Development)

set(pc_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
# The pkg-config file names the prefix it is installed to (a package's /usr, a scratch one), so that
# its paths are plain ones (-I/usr/include) wherever it lies: it is finished when it is installed.
# The configure step fills in all but the prefix, whose placeholder it leaves for the install.
set(ECRWIZARD_PC_PREFIX "@ECRWIZARD_PC_PREFIX@")
foreach(kind IN ITEMS LIBDIR INCLUDEDIR)
    if(IS_ABSOLUTE "${CMAKE_INSTALL_${kind}}")
        set(ECRWIZARD_PC_${kind} "${CMAKE_INSTALL_${kind}}")
    else()
        set(ECRWIZARD_PC_${kind} "\${prefix}/${CMAKE_INSTALL_${kind}}")
    endif()
endforeach()
# ecrwizard for the dialog library, fpemulator for the emulated device, as the CMake targets.
foreach(pc IN ITEMS ecrwizard fpemulator)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/${pc}.pc.in ${PROJECT_BINARY_DIR}/${pc}.pc.in @ONLY)
    set(installed_pc ${PROJECT_BINARY_DIR}/installed/${pc}.pc)
    install(CODE "
        set(ECRWIZARD_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
        configure_file(${PROJECT_BINARY_DIR}/${pc}.pc.in ${installed_pc} @ONLY)" COMPONENT Development)
    install(FILES ${installed_pc} DESTINATION ${pc_dir} COMPONENT Development)
endforeach()
