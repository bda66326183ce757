# The sample catalogue's port for the scripts that start it (sourced). The
# programs under test have the catalogue address compiled in, so this must
# match the port in KTVFINDER_CATALOGUE_URL (CMakeLists.txt).
export KTV_CATALOGUE_PORT=47823
