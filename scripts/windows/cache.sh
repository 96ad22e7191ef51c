# Sourced: where the libraries built for Windows are kept, one folder per
# version and options, so that a repeat run skips them.
windows_cache="${VELTRASK_WINDOWS_CACHE:-$HOME/.cache/veltrask-windows}"
