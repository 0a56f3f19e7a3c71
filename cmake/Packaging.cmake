# Debian packages by CPack, one for each install component:
#   libecrwizard<soversion>  Runtime      the shared library and its soname link
#   libecrwizard-dev         Development  header, namelink, CMake and pkg-config files, emulator
#   ecrwizard-demo           Demo         wizard-demo
#   ecrwizard-tools          Tools        ecr-xch and fpemulator-service, the service engineer's tools
#   ecrwizard-ansible        Ansible      the Ansible collection ecrwizard.fiscal, on ecr-xch
# Made with "cpack -G DEB" in a build configured with CMAKE_INSTALL_PREFIX=/usr (scripts/package,
# which builds with the distribution's hardening flags and checks the packages with lintian).
# Each package has its copyright and changelog.Debian.gz in /usr/share/doc/<package>/.
set(ECRWIZARD_PACKAGE_MAINTAINER "ecrwizard developers <dev@ecrwizard.invalid>"
    CACHE STRING "Maintainer field of the Debian packages")
set(ECRWIZARD_PACKAGE_RELEASE 1 CACHE STRING "Debian revision of the packages")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "ecrwizard developers")
set(CPACK_PACKAGE_CONTACT ${ECRWIZARD_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
# The programs and the shared library; cmake/DebianStrip.cmake then takes the compiler's notes out
# of them and the debug information out of the static libraries, as dh_strip would.
set(CPACK_STRIP_FILES ON)
set(CPACK_ECRWIZARD_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DebianStrip.cmake)
# What CPack cannot write into the control files (cmake/DebianFinish.cmake): no ldconfig scripts,
# the library's symbols file, the Multi-Arch fields.
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DebianFinish.cmake)
# The folders were chosen for the configured prefix (GNUInstallDirs, the demo's way to the library).
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${ECRWIZARD_PACKAGE_RELEASE})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL Runtime Development Demo Tools Ansible)
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS Runtime)
set(CPACK_COMPONENT_DEMO_DEPENDS Runtime)
set(CPACK_COMPONENT_ANSIBLE_DEPENDS Tools)
# A component dependency becomes "<package> (= <this version>)": the demo loads the library by
# its soname at run time, so no shared-library dependency would tie the two together.
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

# The Qt libraries and the C++ runtime from the binaries themselves; the symbols file (and the
# shlibs file, for the tools that read no symbols file) lets a host package built against this one
# depend on it in turn, on the version that brought the symbols it uses or a later one of the same
# soname. They need dpkg-shlibdeps, dpkg-gensymbols, readelf and file.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME lib${PROJECT_NAME}${PROJECT_VERSION_MAJOR})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
# The layouts were drawn for narrow fonts; Liberation Sans and Liberation Mono are the look-alikes
# with their metrics, without which captions overrun their controls.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS "fonts-liberation | fonts-liberation2")
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION
"equipment-parameters dialog of the model-106 fiscal printer
The dialog in which the operator views and changes the settings of the
model-106 fiscal printer through its driver: a Qt 6 Widgets shared library
whose one exported function, WizardShow, a cash-register program calls.")
# libc's trigger runs ldconfig once for all the packages of a run. CPack (3.25) still writes a
# postinst and a postrm that call it as well, with no way to leave them out: cmake/DebianFinish.cmake
# takes them out, and adds the symbols file made from this list of the exported symbols.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/debian/triggers)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_ECRWIZARD_SYMBOLS_FILE
    ${CMAKE_CURRENT_LIST_DIR}/debian/${CPACK_DEBIAN_RUNTIME_PACKAGE_NAME}.symbols)

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME lib${PROJECT_NAME}-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS qt6-base-dev)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
"equipment-parameters dialog of the model-106 fiscal printer - development files
The header <ecrwizard/ecrwizard.h>, the CMake package EcrWizard and the
pkg-config file ecrwizard for building a host program against the dialog
library, and the emulated fiscal printer (static library fpemulator with its
headers and pkg-config file) for the host program's own tests.")

# The tools stand on the exchange core, linked in; they need the library's package no more than
# the Qt libraries dpkg-shlibdeps finds, and a session bus for the service.
set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME ${PROJECT_NAME}-tools)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_TOOLS_PACKAGE_RECOMMENDS dbus)
# ecr-xch's completion, installed for bash-completion to load.
set(CPACK_DEBIAN_TOOLS_PACKAGE_SUGGESTS bash-completion)
set(CPACK_DEBIAN_TOOLS_DESCRIPTION
"equipment-parameters of the model-106 fiscal printer - command line tools
ecr-xch exports, imports (with a backup to undo it), compares and shows
exchange files of the fiscal printer's settings without the dialog;
fpemulator-service serves an emulated fiscal printer on the session bus.")

set(CPACK_DEBIAN_DEMO_PACKAGE_NAME ${PROJECT_NAME}-demo)
set(CPACK_DEBIAN_DEMO_PACKAGE_SECTION misc)
# Qt's Russian translations, so that the file dialogs speak the dialog's language.
set(CPACK_DEBIAN_DEMO_PACKAGE_RECOMMENDS qt6-translations-l10n)
set(CPACK_DEBIAN_DEMO_DESCRIPTION
"equipment-parameters dialog of the model-106 fiscal printer - demo
wizard-demo opens the dialog on an emulated fiscal printer, so that it can
be tried without hardware; with --screenshot it renders the dialog offscreen
to a PNG file.")

# The collection where ansible-core looks for those of packages (its default collections path), with
# what ansible-galaxy reads of it; its tests and their leftovers stay out. It runs ecr-xch on the
# managed host, which is where the package is installed.
set(ECRWIZARD_ANSIBLE_COLLECTION_DIR
    ${CMAKE_INSTALL_DATAROOTDIR}/ansible/collections/ansible_collections/ecrwizard/fiscal)
install(FILES ${PROJECT_SOURCE_DIR}/ansible/galaxy.yml ${PROJECT_SOURCE_DIR}/ansible/README.md
        DESTINATION ${ECRWIZARD_ANSIBLE_COLLECTION_DIR} COMPONENT Ansible)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/ansible/meta ${PROJECT_SOURCE_DIR}/ansible/plugins
        DESTINATION ${ECRWIZARD_ANSIBLE_COLLECTION_DIR} COMPONENT Ansible
        PATTERN __pycache__ EXCLUDE PATTERN *.pyc EXCLUDE)
set(CPACK_DEBIAN_ANSIBLE_PACKAGE_NAME ${PROJECT_NAME}-ansible)
set(CPACK_DEBIAN_ANSIBLE_PACKAGE_SECTION admin)
set(CPACK_DEBIAN_ANSIBLE_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_ANSIBLE_PACKAGE_DEPENDS "ansible-core | ansible")
set(CPACK_DEBIAN_ANSIBLE_DESCRIPTION
"equipment-parameters of the model-106 fiscal printer - Ansible collection
The Ansible collection ecrwizard.fiscal rolls fiscal printer settings out to
a fleet of cash registers with ecr-xch: the module settings makes a device
hold the given header lines, payment names, values or exchange file (with
check mode, diff mode and a backup before each change), settings_info reads
a device's settings.")

# The library and its development files are installed side by side for several architectures (all
# their files are in the architecture's libdir or the same for all); the tools' answers, on the
# command line and the bus, are the same whatever their architecture. The demo is nobody's
# dependency.
set(CPACK_ECRWIZARD_MULTI_ARCH ${CPACK_DEBIAN_RUNTIME_PACKAGE_NAME}:same
                               ${CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME}:same
                               ${CPACK_DEBIAN_TOOLS_PACKAGE_NAME}:foreign)

# Every package's /usr/share/doc/<package>/: the copyright (DEP-5) and the Debian changelog, gzip
# -9n; and its lintian overrides, each with its reason: cmake/debian/lintian-overrides for every
# package and lintian-overrides.<component> for one. They belong to the packages alone: a plain
# "cmake --install" leaves them out (EXCLUDE_FROM_ALL), an install of the component (as cpack
# makes) has them.
set(ECRWIZARD_SOURCE_PACKAGE ${PROJECT_NAME})
set(ECRWIZARD_DEBIAN_VERSION ${CPACK_PACKAGE_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})
set(CPACK_ECRWIZARD_DEBIAN_VERSION ${ECRWIZARD_DEBIAN_VERSION})
set(debian_changelog ${PROJECT_BINARY_DIR}/debian/changelog.Debian)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in ${debian_changelog} @ONLY)
if(GZIP_PROGRAM)   # cmake/Documentation.cmake looked for it
    add_custom_command(OUTPUT ${debian_changelog}.gz COMMAND ${GZIP_PROGRAM} -9nkf ${debian_changelog}
                       DEPENDS ${debian_changelog} VERBATIM)
    add_custom_target(debian_changelog ALL DEPENDS ${debian_changelog}.gz)
    foreach(component IN LISTS CPACK_COMPONENTS_ALL)
        string(TOUPPER ${component} upper)
        set(package ${CPACK_DEBIAN_${upper}_PACKAGE_NAME})
        install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/copyright ${debian_changelog}.gz
                DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component} EXCLUDE_FROM_ALL)

        set(overrides_sources ${CMAKE_CURRENT_LIST_DIR}/debian/lintian-overrides)
        if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/debian/lintian-overrides.${component})
            list(APPEND overrides_sources ${CMAKE_CURRENT_LIST_DIR}/debian/lintian-overrides.${component})
        endif()
        set(overrides "")
        foreach(source IN LISTS overrides_sources)
            file(READ ${source} text)
            string(APPEND overrides "${text}")
            set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
        endforeach()
        file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/debian/lintian/${package} CONTENT "${overrides}" @ONLY)
        install(FILES ${PROJECT_BINARY_DIR}/debian/lintian/${package}
                DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides COMPONENT ${component} EXCLUDE_FROM_ALL)
    endforeach()
endif()

# The platform plugins the demo runs on (offscreen for --screenshot, xcb on a display) are loaded
# at run time, so dpkg-shlibdeps does not see them: cpack looks up the packages that hold them.
set(qt_platforms ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}/platforms)
set(CPACK_ECRWIZARD_QT_PLUGINS ${qt_platforms}/libqoffscreen.so ${qt_platforms}/libqxcb.so)
set(CPACK_ECRWIZARD_QT_LIBRARIES)
foreach(library IN ITEMS Qt6::Core Qt6::Gui Qt6::Widgets)
    get_target_property(location ${library} LOCATION)
    list(APPEND CPACK_ECRWIZARD_QT_LIBRARIES ${location})
endforeach()
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/PackagingPlugins.cmake)

include(CPack)
