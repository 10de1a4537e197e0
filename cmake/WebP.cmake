# The WebP decoder library that ships beside the Windows program, which binds it at run time
# (engine/paint/d2d/WebP.h). Built from Debian's libwebp sources with Debian's patches applied,
# fetched once per machine by tools/setup: only the decoder and its generic and SSE2 code (the
# other processors' files compile to nothing here), as one DLL that exports the library's API and
# needs nothing but the system's own DLLs. Its objects go through the compiler cache like ours.
set(webp_src "${KORVANE_WEBP_SOURCE}/src")
set(korvane_webp_sources
  dec/alpha_dec.c dec/buffer_dec.c dec/frame_dec.c dec/idec_dec.c dec/io_dec.c dec/quant_dec.c dec/tree_dec.c
  dec/vp8_dec.c dec/vp8l_dec.c dec/webp_dec.c
  dsp/alpha_processing.c dsp/alpha_processing_sse2.c dsp/cpu.c dsp/dec.c dsp/dec_clip_tables.c dsp/dec_sse2.c
  dsp/filters.c dsp/filters_sse2.c dsp/lossless.c dsp/lossless_sse2.c dsp/rescaler.c dsp/rescaler_sse2.c
  dsp/upsampling.c dsp/upsampling_sse2.c dsp/yuv.c dsp/yuv_sse2.c
  utils/bit_reader_utils.c utils/color_cache_utils.c utils/filters_utils.c utils/huffman_utils.c
  utils/quant_levels_dec_utils.c utils/random_utils.c utils/rescaler_utils.c utils/thread_utils.c utils/utils.c)
list(TRANSFORM korvane_webp_sources PREPEND "${webp_src}/")

add_library(korvane_webp SHARED ${korvane_webp_sources})
target_include_directories(korvane_webp PRIVATE "${KORVANE_WEBP_SOURCE}")
target_compile_definitions(korvane_webp PRIVATE "WEBP_EXTERN=extern __declspec(dllexport)")
target_compile_options(korvane_webp PRIVATE -w)  # not our code: its warnings are not ours to mend
target_link_options(korvane_webp PRIVATE -static-libgcc -s)
set_target_properties(korvane_webp PROPERTIES PREFIX "lib" OUTPUT_NAME webp
  RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bin")

# The DLL as test programs under Wine open it.
set(korvane_webp_dll "Z:$<TARGET_FILE:korvane_webp>")

# korvane_beside_webp(<target>): the DLL is copied into the folder of the target's program (again
# whenever it is built anew), so the program finds it in its own folder as the product does.
function(korvane_beside_webp target)
  get_target_property(dir ${target} RUNTIME_OUTPUT_DIRECTORY)
  if(NOT dir)
    get_target_property(dir ${target} BINARY_DIR)
  endif()
  string(MAKE_C_IDENTIFIER "${dir}" id)
  if(NOT TARGET korvane_webp_copy_${id})
    add_custom_command(OUTPUT "${dir}/libwebp.dll"
      COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:korvane_webp> "${dir}/libwebp.dll"
      DEPENDS korvane_webp)
    add_custom_target(korvane_webp_copy_${id} DEPENDS "${dir}/libwebp.dll")
  endif()
  add_dependencies(${target} korvane_webp_copy_${id})
endfunction()
