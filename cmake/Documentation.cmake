# The programs' manual pages (docs/man, section 1) and the bash completion of ecr-xch, installed
# with the programs' components: man/man1/<program>.1.gz, bash-completion/completions/ecr-xch.
set(ECRWIZARD_MAN_PAGES ecr-xch:Tools fpemulator-service:Tools wizard-demo:Demo)

# The pages get the version, then gzip -9n (no name, no time in the header: the same bytes on
# every build) where gzip is; the man readers read them either way.
find_program(GZIP_PROGRAM gzip)
set(man_dir ${PROJECT_BINARY_DIR}/man)
set(man_outputs)
foreach(entry IN LISTS ECRWIZARD_MAN_PAGES)
    string(REPLACE ":" ";" entry "${entry}")
    list(GET entry 0 program)
    list(GET entry 1 component)
    set(page ${man_dir}/${program}.1)
    configure_file(${PROJECT_SOURCE_DIR}/docs/man/${program}.1.in ${page} @ONLY)
    if(GZIP_PROGRAM)
        add_custom_command(OUTPUT ${page}.gz COMMAND ${GZIP_PROGRAM} -9nkf ${page}
                           DEPENDS ${page} COMMENT "Compressing the manual page ${program}(1)" VERBATIM)
        set(page ${page}.gz)
    endif()
    list(APPEND man_outputs ${page})
    install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${component})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${man_outputs})

install(FILES ${PROJECT_SOURCE_DIR}/completion/ecr-xch.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ecr-xch COMPONENT Tools)
