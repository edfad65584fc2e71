# Writes OUTPUT as FIRST, SECOND and THIRD joined:
#   cmake -DOUTPUT=o -DFIRST=a -DSECOND=b -DTHIRD=c -P join_files.cmake
file(READ ${FIRST} first)
file(READ ${SECOND} second)
file(READ ${THIRD} third)
file(WRITE ${OUTPUT} "${first}${second}${third}")
