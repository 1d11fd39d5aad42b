# cmake -DSOURCE=<file> -DTARGET=<file> -DSIZE=<bytes> -P pad_to_size.cmake
# Copies SOURCE to TARGET and appends filler bytes after the image until TARGET is exactly SIZE bytes
# (an executable ignores data past its last section).
file(SIZE ${SOURCE} size)
if(size GREATER SIZE)
  message(FATAL_ERROR "${SOURCE} is ${size} bytes, more than ${SIZE}")
endif()
math(EXPR missing "${SIZE} - ${size}")
string(REPEAT "P" ${missing} filler)
set(partial ${TARGET}.part)
get_filename_component(folder ${TARGET} DIRECTORY)
file(MAKE_DIRECTORY ${folder})
file(COPY_FILE ${SOURCE} ${partial})
file(APPEND ${partial} "${filler}")
file(SIZE ${partial} padded)
if(NOT padded EQUAL SIZE)
  message(FATAL_ERROR "padding ${TARGET} gave ${padded} bytes")
endif()
file(RENAME ${partial} ${TARGET})
