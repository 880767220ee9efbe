# Which code may include what, enforced by the build.
#
# Our own headers: there is no include path at the tree's root. Each target
# sees the folders of its own sources (a library shows them to whoever links
# it, as "engine/core/world.h" and the like), so a file can include only
# the headers of the libraries its target links. ui/ adds its sources to the
# game scene library, so that library shows both level/ and ui/. A header
# with no sources of its own beside it is shown by the target that owns it:
# rubout_share_headers(target path...) with a file or folder of the tree.
#
# Outside headers: Box2D is engine/physics's own, and SDL and GL are the
# engine's. Their headers sit in /usr/include, where every compiler finds
# them, so each target not allowed them gets a folder of stand-ins searched
# first, each one an #error naming the rule. A target with a reason to break
# a rule says so where it is defined, with rubout_allow_includes(target
# box2d|sdl) and a comment. tests/layering checks the sources too, files no
# build compiles included.

set(RUBOUT_STAGED_INCLUDES ${CMAKE_BINARY_DIR}/include)
set(RUBOUT_FORBIDDEN_INCLUDES ${CMAKE_BINARY_DIR}/forbidden-includes)

# The families of outside headers and where they live.
set(RUBOUT_FAMILY_box2d_GLOBS /usr/include/box2d/*.h)
set(RUBOUT_FAMILY_box2d_RULE "Box2D is included only in engine/physics: use its components and PhysicsWorld")
set(RUBOUT_FAMILY_sdl_GLOBS
    /usr/include/SDL2/*.h /usr/include/GL/*.h /usr/include/GLES/*.h /usr/include/GLES2/*.h
    /usr/include/GLES3/*.h /usr/include/EGL/*.h /usr/include/KHR/*.h)
set(RUBOUT_FAMILY_sdl_RULE "SDL and GL are included only in engine/: ask the engine piece that wraps them")

function(rubout_share_headers target)
  set_property(TARGET ${target} APPEND PROPERTY RUBOUT_SHARED_HEADERS ${ARGN})
endfunction()

function(rubout_allow_includes target family)
  set_property(TARGET ${target} APPEND PROPERTY RUBOUT_ALLOWED_INCLUDES ${family})
endfunction()

# One folder of stand-ins a family: <dir>/box2d/box2d.h, <dir>/SDL2/SDL.h and
# the bare SDL.h that SDL's own include path would find.
function(_rubout_forbidden_folder family out)
  set(dir ${RUBOUT_FORBIDDEN_INCLUDES}/${family})
  if(NOT EXISTS ${dir}/.made)
    foreach(pattern ${RUBOUT_FAMILY_${family}_GLOBS})
      file(GLOB headers ${pattern})
      foreach(header ${headers})
        file(RELATIVE_PATH relative /usr/include ${header})
        get_filename_component(name ${header} NAME)
        set(text "#error \"${relative}: ${RUBOUT_FAMILY_${family}_RULE}\"\n")
        file(WRITE ${dir}/${relative} "${text}")
        if(relative MATCHES "^SDL2/")
          file(WRITE ${dir}/${name} "${text}")
        endif()
      endforeach()
    endforeach()
    file(WRITE ${dir}/.made "")
  endif()
  set(${out} ${dir} PARENT_SCOPE)
endfunction()

function(_rubout_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    _rubout_targets_below(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The tree-relative folders a target's sources are in ("engine/core").
function(_rubout_source_folders target out)
  get_target_property(sources ${target} SOURCES)
  get_target_property(base ${target} SOURCE_DIR)
  set(folders "")
  foreach(source ${sources})
    if(source MATCHES "\\$<")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${base} NORMALIZE OUTPUT_VARIABLE path)
    cmake_path(IS_PREFIX CMAKE_SOURCE_DIR ${path} NORMALIZE inside)
    cmake_path(IS_PREFIX CMAKE_BINARY_DIR ${path} NORMALIZE generated)
    if(NOT inside OR generated)
      continue()
    endif()
    cmake_path(RELATIVE_PATH path BASE_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE relative)
    cmake_path(GET relative PARENT_PATH folder)
    # Tests include their shared helpers from the top of tests/.
    if(folder MATCHES "^tests(/|$)")
      set(folder tests)
    endif()
    # Built into every sanitised program; it includes nothing.
    if(relative STREQUAL "app/sanitizer_defaults.cpp")
      continue()
    endif()
    list(APPEND folders ${folder})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  set(${out} ${folders} PARENT_SCOPE)
endfunction()

function(rubout_apply_layering)
  _rubout_targets_below(${CMAKE_SOURCE_DIR} targets)
  set(allowances "")
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    _rubout_source_folders(${target} folders)
    if(NOT folders)
      continue()
    endif()
    get_target_property(shared ${target} RUBOUT_SHARED_HEADERS)
    if(NOT shared)
      set(shared "")
    endif()

    set(stage ${RUBOUT_STAGED_INCLUDES}/${target})
    foreach(folder ${folders} ${shared})
      if(NOT EXISTS ${stage}/${folder})
        cmake_path(GET folder PARENT_PATH parent)
        file(MAKE_DIRECTORY ${stage}/${parent})
        file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${stage}/${folder} SYMBOLIC)
      endif()
    endforeach()
    if(type STREQUAL "EXECUTABLE")
      target_include_directories(${target} PRIVATE ${stage})
    else()
      target_include_directories(${target} PUBLIC ${stage})
    endif()

    # What the target's own folders allow, then what it was allowed by name.
    get_target_property(allowed ${target} RUBOUT_ALLOWED_INCLUDES)
    if(NOT allowed)
      set(allowed "")
    endif()
    set(inEngine TRUE)
    set(inPhysics TRUE)
    foreach(folder ${folders})
      if(NOT folder MATCHES "^engine/")
        set(inEngine FALSE)
      endif()
      if(NOT folder STREQUAL "engine/physics")
        set(inPhysics FALSE)
      endif()
    endforeach()
    if(inEngine)
      list(APPEND allowed sdl)
    endif()
    if(inPhysics)
      list(APPEND allowed box2d)
    endif()
    foreach(family box2d sdl)
      if(family IN_LIST allowed)
        continue()
      endif()
      _rubout_forbidden_folder(${family} dir)
      target_include_directories(${target} BEFORE PRIVATE ${dir})
    endforeach()

    # Sources allowed a family by name, for the check over the tree.
    get_target_property(named ${target} RUBOUT_ALLOWED_INCLUDES)
    if(named)
      get_target_property(sources ${target} SOURCES)
      get_target_property(base ${target} SOURCE_DIR)
      foreach(source ${sources})
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${base} NORMALIZE OUTPUT_VARIABLE path)
        cmake_path(RELATIVE_PATH path BASE_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE relative)
        foreach(family ${named})
          string(APPEND allowances "${family} ${relative}\n")
        endforeach()
      endforeach()
    endif()
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/include-allowances.txt "${allowances}")
endfunction()
