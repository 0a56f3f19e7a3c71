# The CMake package (EcrWizardConfig.cmake with its version file and targets) and the
# pkg-config file, both relocatable: they find the rest of the installed tree from where they lie.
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
# The way from the pkg-config folder up to the prefix, as "../.." for lib/pkgconfig.
file(RELATIVE_PATH ECRWIZARD_PC_PREFIX /prefix/${pc_dir} /prefix)
string(REGEX REPLACE "/$" "" ECRWIZARD_PC_PREFIX "${ECRWIZARD_PC_PREFIX}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/ecrwizard.pc.in ${PROJECT_BINARY_DIR}/ecrwizard.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/ecrwizard.pc DESTINATION ${pc_dir} COMPONENT Development)
