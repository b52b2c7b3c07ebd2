# SPDX-FileCopyrightText: 2026 The Quilby developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Rewrites data/Quilby.dico and docs/gestes.svg from data/gestes.txt; a file
# is replaced only when its program succeeded.
# cmake -DDICO=<quilby-dico> -DPLANCHE=<quilby-planche> -DSOURCES=<source tree> -P alphabet.cmake
cmake_minimum_required(VERSION 3.25)

function(refaire sortie)
    execute_process(COMMAND ${ARGN} ${SOURCES}/data/gestes.txt
                    OUTPUT_FILE ${SOURCES}/${sortie}.nouveau RESULT_VARIABLE code)
    if(NOT code EQUAL 0)
        file(REMOVE ${SOURCES}/${sortie}.nouveau)
        message(FATAL_ERROR "${ARGV1} a échoué (${code}) : ${sortie} inchangé")
    endif()
    file(RENAME ${SOURCES}/${sortie}.nouveau ${SOURCES}/${sortie})
    message(STATUS "${sortie} refait depuis data/gestes.txt")
endfunction()

refaire(data/Quilby.dico ${DICO} apprendre)
refaire(docs/gestes.svg ${PLANCHE})
