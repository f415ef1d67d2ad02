/* The media file the build links into the program (ORVEL_MEDIA_RESOURCE),
   between two labels; without one the labels meet. */
    .section .rodata.orvel_media,"a"
    .balign 16
    .globl orvelMediaResourceStart
    .globl orvelMediaResourceEnd
orvelMediaResourceStart:
#ifdef ORVEL_MEDIA_RESOURCE_PATH
    .incbin ORVEL_MEDIA_RESOURCE_PATH
#endif
orvelMediaResourceEnd:
    .section .note.GNU-stack,"",@progbits
