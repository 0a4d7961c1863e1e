# vexalon_library(<name> [DEPS <libs...>] [EXCLUDE <files...>])
# The library of one subsystem: every .cpp in the calling folder but the
# EXCLUDE ones (built into a smaller library of their own). Headers are
# included as "subsystem/file.h" from src/. A folder with no sources yet gives
# an interface library, so the layers can be linked before they are filled.
function(vexalon_library name)
    cmake_parse_arguments(L "" "" "DEPS;EXCLUDE" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    foreach(excluded ${L_EXCLUDE})
        list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
    endforeach()
    if(sources)
        add_library(${name} STATIC ${sources})
        target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
        target_link_libraries(${name} PUBLIC ${L_DEPS} PkgConfig::SDL)
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
        target_link_libraries(${name} INTERFACE ${L_DEPS} PkgConfig::SDL)
    endif()
endfunction()
