# The soundtrack: the song rendered by the synthesizer into raw 16-bit stereo
# PCM, then packed into `target`. Call it before any other add_packed_stream
# of the target, so that the soundtrack is the content's first stream. The
# rendered and the packed sound stay in this directory's build tree as
# soundtrack.pcm and soundtrack.lzma.

set(INTRO_SONG_FILE ${CMAKE_CURRENT_LIST_DIR}/soundtrack.song)

function(add_soundtrack_stream target)
    set(pcm ${CMAKE_CURRENT_BINARY_DIR}/soundtrack.pcm)
    add_custom_command(OUTPUT ${pcm}
        COMMAND synth ${INTRO_SONG_FILE} ${pcm}
        DEPENDS synth ${INTRO_SONG_FILE}
        COMMENT "Rendering the soundtrack"
        VERBATIM)
    add_packed_stream(${target} SoundtrackStream ${pcm} "Content.soundtrackStream")

    set(packed ${CMAKE_CURRENT_BINARY_DIR}/soundtrack.lzma)
    add_custom_command(OUTPUT ${packed}
        COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_BINARY_DIR}/${target}_streams/SoundtrackStream.lzma
                ${packed}
        DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/${target}_streams/SoundtrackStream.lzma
        VERBATIM)
    target_sources(${target} PRIVATE ${packed})
endfunction()
