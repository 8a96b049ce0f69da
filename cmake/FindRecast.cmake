# Recast/Detour ship neither a CMake package nor a pkg-config file on Debian.
find_path(Recast_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation)
find_library(Recast_RECAST_LIBRARY Recast)
find_library(Recast_DETOUR_LIBRARY Detour)
find_library(Recast_CROWD_LIBRARY DetourCrowd)
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Recast REQUIRED_VARS
  Recast_INCLUDE_DIR Recast_RECAST_LIBRARY Recast_DETOUR_LIBRARY Recast_CROWD_LIBRARY)
if(Recast_FOUND AND NOT TARGET Recast::Recast)
  add_library(Recast::Recast INTERFACE IMPORTED)
  # DetourCrowd needs Detour, which must be named after it on the link line.
  set_target_properties(Recast::Recast PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${Recast_INCLUDE_DIR}"
    INTERFACE_LINK_LIBRARIES "${Recast_CROWD_LIBRARY};${Recast_DETOUR_LIBRARY};${Recast_RECAST_LIBRARY}")
endif()
