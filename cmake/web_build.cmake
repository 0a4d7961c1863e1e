# The browser build: the game compiled by Emscripten into one flat folder,
# ${CMAKE_BINARY_DIR}/web, of vexalon.js, vexalon.wasm, vexalon.data (the game
# data, made by a native build's forge) and the pages of web/ (play.html,
# watch.html and their script and style). Configure with
#   emcmake cmake -S . -B build-web -DVEXALON_WEB_DATA=<native build>/data
# (tools/check_web.sh does it all).
#
# The waiting loops (splash screens, the name and e-mail entries, the
# game-over pause, the main loop's pacer) sleep through SDL_Delay as on the
# desktop. ASYNCIFY lets such a sleep hand the page back to the browser and
# resume where it was, so the browser runs the very code path of the desktop;
# emscripten_set_main_loop would need every one of those loops turned inside
# out into a callback of its own, a second code path for the browser only.
set(VEXALON_WEB_DATA "${CMAKE_SOURCE_DIR}/build/data" CACHE PATH
    "The game data made by a native build's forge (its build/data)")
if(NOT EXISTS "${VEXALON_WEB_DATA}/datalist")
    message(FATAL_ERROR "VEXALON_WEB_DATA (${VEXALON_WEB_DATA}) holds no game data: build the native "
                        "target vexalon_data first, or give its data folder")
endif()

# The data package holds the forge's files only, the list the install takes:
# a native build's data folder also gathers what its game runs wrote (LOGs,
# scores, replays, settings), none of it the browser's. They are copied into
# web-data, and files no longer on the list are taken out of it; the copies
# keep their times when unchanged, so a new configure relinks nothing. The
# game makes the LOGs folders it writes to itself, in the page's memory.
include(${CMAKE_SOURCE_DIR}/cmake/data_files.cmake)
vexalon_forged_files(${VEXALON_WEB_DATA} forged_files)
set(web_data ${CMAKE_BINARY_DIR}/web-data)
file(GLOB_RECURSE staged_files RELATIVE ${web_data} ${web_data}/*)
foreach(name ${staged_files})
    if(NOT name IN_LIST forged_files)
        file(REMOVE ${web_data}/${name})
    endif()
endforeach()
set(web_data_files)
foreach(name ${forged_files})
    configure_file(${VEXALON_WEB_DATA}/${name} ${web_data}/${name} COPYONLY)
    list(APPEND web_data_files ${web_data}/${name})
endforeach()

set(web_dir ${CMAKE_BINARY_DIR}/web)
set_target_properties(vexalon PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${web_dir} SUFFIX ".js")
# The data folder as the game finds it in its working folder, /vexalon; the
# high-score file lives in /vexalon/save, which the page keeps in the
# browser's storage (IDBFS). No eval: the pages run under a
# Content-Security-Policy without 'unsafe-eval'.
target_link_options(vexalon PRIVATE
    -sASYNCIFY
    -sASYNCIFY_STACK_SIZE=65536
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=67108864
    -sDYNAMIC_EXECUTION=0
    -sENVIRONMENT=web
    -sFORCE_FILESYSTEM=1
    -sEXPORTED_RUNTIME_METHODS=FS,ENV
    -lidbfs.js
    --preload-file "${web_data}@/vexalon")
# New data make a new package.
set_property(TARGET vexalon APPEND PROPERTY LINK_DEPENDS ${web_data_files})

# The pages beside the program.
file(GLOB web_pages CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*)
add_custom_target(vexalon_web_pages ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory ${web_dir}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${web_pages} ${web_dir}
    DEPENDS ${web_pages}
    COMMENT "Copying the web pages")
add_dependencies(vexalon vexalon_web_pages)
