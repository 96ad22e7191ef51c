# Sourced by the build scripts: `stage_times FILE` starts a list of stage times
# in FILE (`stage_times FILE append` goes on with the list already there),
# `stage NAME` gives NAME the time since the last stage ended, and
# `stage_summary` prints the list.
stage_times() {
  stage_file="$1"
  mkdir -p "$(dirname "$stage_file")"
  [ "${2:-}" = append ] || : >"$stage_file"
  stage_start=$SECONDS
}
stage() {
  printf '%-28s %5d s\n' "$1" $((SECONDS - stage_start)) | tee -a "$stage_file"
  stage_start=$SECONDS
}
stage_summary() {
  echo "Stage times (also in $stage_file):"
  cat "$stage_file"
}
