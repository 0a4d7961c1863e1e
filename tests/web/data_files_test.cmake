# cmake -DWORK=<scratch> -P data_files_test.cmake: the forge's files picked
# from a data folder that games have run in, as the install and the browser's
# data package take them. A scratch folder gets the forge's kinds of file and
# what a run writes beside them (LOGs, scores and the shortcut with their
# temporary copies, replays, settings, a stray file in a data folder); only
# the forge's must be picked, every one of them.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/data_files.cmake)
file(REMOVE_RECURSE ${WORK})
set(forged arrow.bmp datalist english.txt gfx/back.bmp gfx/ui/dish.bmp gui/check.bmp gui/main.gui
           music/theme.ogg sfx/bite.wav)
set(written LOGs/load-gui/main.gui.log scores scores.Ab12Cd "The Best Players.url" replays/best.vxr
            replays/last.vxr settings vexalon/settings gfx/back.bmp.Qw56Er gui/notes.txt sfx/bite.wav~
            other/picture.bmp)
foreach(name ${forged} ${written})
    file(WRITE "${WORK}/${name}" "x")
endforeach()
vexalon_forged_files(${WORK} picked)
if(NOT picked STREQUAL forged)
    message(FATAL_ERROR "picked [${picked}], the forge's files are [${forged}]")
endif()
# Without the three top files the list still names them: a data folder that
# lacks one is no game's, and the build says so when it copies it.
file(REMOVE ${WORK}/datalist)
vexalon_forged_files(${WORK} picked)
list(FIND picked datalist at)
if(at LESS 0)
    message(FATAL_ERROR "the list lost datalist: [${picked}]")
endif()
message("data files: ${picked}")
