# Sourced by the build scripts: `stage_times FILE` starts a list of stage times
# in FILE, and `stage NAME` gives NAME the time since the last stage ended.
stage_times() {
  stage_file="$1"
  mkdir -p "$(dirname "$stage_file")"
  : >"$stage_file"
  stage_start=$SECONDS
}
stage() {
  printf '%-28s %5d s\n' "$1" $((SECONDS - stage_start)) | tee -a "$stage_file"
  stage_start=$SECONDS
}
