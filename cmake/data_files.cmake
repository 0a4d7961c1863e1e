# The game data as the forge makes it, named once for the install and the
# browser's data package: three files at the top and, in four folders, only
# the kinds of file the game reads (BMP images, WAV sounds, GUI scripts, Ogg
# music). What a run of the game in the build tree writes into its data
# folder (scores, the shortcut, LOGs, replays, settings, the temporary files
# of a write cut short) is never picked up.
set(VEXALON_DATA_TOP_FILES datalist english.txt arrow.bmp)
set(VEXALON_DATA_FOLDERS gfx gui sfx music)
set(VEXALON_DATA_PATTERNS "*.bmp" "*.wav" "*.gui" "*.ogg")

# The forge's files under `data_dir`, as paths relative to it, in `out`. In a
# configure run a new or removed file there configures again (not in a script).
function(vexalon_forged_files data_dir out)
    set(found ${VEXALON_DATA_TOP_FILES})
    set(again)
    if(NOT CMAKE_SCRIPT_MODE_FILE)
        set(again CONFIGURE_DEPENDS)
    endif()
    foreach(folder ${VEXALON_DATA_FOLDERS})
        foreach(pattern ${VEXALON_DATA_PATTERNS})
            file(GLOB_RECURSE matched RELATIVE ${data_dir} ${again} ${data_dir}/${folder}/${pattern})
            list(APPEND found ${matched})
        endforeach()
    endforeach()
    list(SORT found)
    set(${out} ${found} PARENT_SCOPE)
endfunction()
