# Fails when the program named by -DPROGRAM=... loads a windowing, graphics or audio library
# (SDL, OpenGL, epoxy, OpenAL, Vorbis, Ogg): the headless game must run on the core alone.
file(GET_RUNTIME_DEPENDENCIES EXECUTABLES "${PROGRAM}" RESOLVED_DEPENDENCIES_VAR found
     UNRESOLVED_DEPENDENCIES_VAR missing)
foreach(library IN LISTS found missing)
  get_filename_component(name "${library}" NAME)
  if(name MATCHES "^lib(SDL|GL|EGL|OpenGL|epoxy|openal|vorbis|ogg)")
    message(FATAL_ERROR "${PROGRAM} loads ${name}")
  endif()
endforeach()
