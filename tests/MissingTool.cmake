# The command of a test whose tools were not found when the build was configured: it fails,
# naming them and the Debian package that brings them.
#   cmake -DMISSING=<tools> -DPACKAGE=<package> -P MissingTool.cmake
message(FATAL_ERROR "${MISSING} not found when the build was configured: install the Debian package "
                    "${PACKAGE} and configure the build again (cmake <build folder>)")
