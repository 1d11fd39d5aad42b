# Fills the lobby's flags/ folder from a folder of flag GIFs named by lower-case ISO codes.
# Each picture is copied under the upper-case code the country table uses; the table below maps
# the codes where the table and the ISO names differ.
#   cmake -DSOURCE=<folder of xx.gif> -DDEST=<flags folder> -DSTAMP=<file> -P copy_flags.cmake

# country-table code = picture to use
set(flag_aliases
  "UK=gb"   # United Kingdom: the table uses the internet domain
  "FX=fr"   # France, Metropolitan: the French flag
)

file(MAKE_DIRECTORY "${DEST}")
if(NOT IS_DIRECTORY "${SOURCE}")
  message(WARNING "No flag pictures in ${SOURCE}: every country will show the unknown flag")
else()
  file(GLOB pictures "${SOURCE}/??.gif")
  foreach(picture IN LISTS pictures)
    get_filename_component(code "${picture}" NAME_WE)
    string(TOUPPER "${code}" code)
    file(COPY_FILE "${picture}" "${DEST}/${code}.gif" ONLY_IF_DIFFERENT)
  endforeach()
  foreach(alias IN LISTS flag_aliases)
    string(REPLACE "=" ";" pair "${alias}")
    list(GET pair 0 code)
    list(GET pair 1 iso)
    if(EXISTS "${SOURCE}/${iso}.gif")
      file(COPY_FILE "${SOURCE}/${iso}.gif" "${DEST}/${code}.gif" ONLY_IF_DIFFERENT)
    endif()
  endforeach()
endif()
file(TOUCH "${STAMP}")
