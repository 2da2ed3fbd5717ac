# The browser build's libraries: built for WebAssembly by tools/install-web-deps into
# PESTHOUSE_WEB_PREFIX, and exposed under the names the desktop build's find modules give them, so
# the targets' CMake files are the same for both.
set(PESTHOUSE_WEB_PREFIX "$ENV{HOME}/.cache/pesthouse-web/prefix" CACHE PATH "Libraries built for the web")
set(P ${PESTHOUSE_WEB_PREFIX})
foreach(lib libSDL2.a libBulletDynamics.a libsqlite3.a libimgui.a libstb.a)
  if(NOT EXISTS ${P}/lib/${lib})
    message(FATAL_ERROR "${P}/lib/${lib} is missing: run tools/install-web-deps")
  endif()
endforeach()

function(ph_web_interface name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  if(ARGN)
    set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ARGN}")
  endif()
endfunction()
function(ph_web_static name lib)
  add_library(${name} STATIC IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES IMPORTED_LOCATION ${P}/lib/${lib} INTERFACE_INCLUDE_DIRECTORIES "${ARGN}")
endfunction()

# Header-only libraries: Debian's headers, through links in the prefix (all of /usr/include would
# bring the host's C library along).
ph_web_interface(glm::glm ${P}/include/host)
ph_web_interface(nlohmann_json::nlohmann_json ${P}/include/host)
ph_web_static(PkgConfig::STB libstb.a ${P}/include/host/stb)
ph_web_interface(PkgConfig::PH_SKY_STB ${P}/include/host/stb)
ph_web_static(SDL2::SDL2 libSDL2.a ${P}/include/SDL2)
ph_web_static(SQLite::SQLite3 libsqlite3.a ${P}/include)
ph_web_static(PkgConfig::PH_IMGUI libimgui.a ${P}/include/imgui)
set(BULLET_INCLUDE_DIRS ${P}/include/bullet)
set(BULLET_LIBRARIES ${P}/lib/libBulletDynamics.a ${P}/lib/libBulletCollision.a ${P}/lib/libLinearMath.a)
# Single-threaded: threads would need cross-origin isolation from the web host.
ph_web_interface(Threads::Threads)
# GL comes from emscripten's WebGL library (linked with -sMAX_WEBGL_VERSION=2), where the desktop
# build has epoxy.
ph_web_interface(PkgConfig::EPOXY)
ph_web_interface(PkgConfig::PH_EPOXY)

# <coroutine>, which emscripten's own libc++ lacks (see tools/install-web-deps).
add_compile_options(-isystem ${P}/include/coro -fexceptions)
add_link_options(-fexceptions)

# The page's program: pesthouse.js + .wasm + .data (content, the font subset and the baked
# navmeshes, staged by tools/build-web in PESTHOUSE_WEB_STAGE). The frame loop is the page's
# (emscripten_set_main_loop_arg), so no ASYNCIFY; main waits for the navigation module (the page
# calls it once PhNav is ready).
set(PESTHOUSE_WEB_STAGE "${CMAKE_BINARY_DIR}/stage" CACHE PATH "Files tools/build-web packs into the page")
set(PH_WEB_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})
function(ph_web_executable target)
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  set(S ${PESTHOUSE_WEB_STAGE})
  target_link_options(${target} PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
    -sTOTAL_STACK=1048576 -sINVOKE_RUN=0 -sEXIT_RUNTIME=0 -sENVIRONMENT=web
    -sEXPORTED_RUNTIME_METHODS=[callMain,FS,ccall]
    # SDL 2.26 calls dynCall, which this emscripten no longer includes by itself.
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PH_WEB_CMAKE_DIR}/web_library_funcs.json
    -lidbfs.js
    "SHELL:--preload-file ${S}/content@/content"
    "SHELL:--preload-file ${S}/navmesh@/navmesh"
    "SHELL:--preload-file ${S}/font.ttf@/usr/share/fonts/truetype/wqy/wqy-microhei.ttc")
endfunction()
