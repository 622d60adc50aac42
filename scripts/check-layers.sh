#!/usr/bin/env bash
# Checks the folder stack: a folder of src/ includes only from itself and the folders before it in
# this list, and nothing before src/native includes Qt Widgets. The room service may use Qt Core
# and Network but nothing of the window (src/ui). Prints each offending include; exits 1 if any.
set -uo pipefail
cd "$(dirname "$0")/.."
order=(platform model eq link storage ui service native app)
rank() { local i; for i in "${!order[@]}"; do [ "${order[$i]}" = "$1" ] && { echo "$i"; return; }; done; echo -1; }
bad=0
for dir in "${order[@]}"; do
  [ -d "src/$dir" ] || continue
  own=$(rank "$dir")
  while IFS=: read -r file line text; do
    inc=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"/]+)\/.*/\1/' <<<"$text")
    r=$(rank "$inc")
    [ "$r" -lt 0 ] && continue
    if [ "$r" -gt "$own" ] || { [ "$dir" = service ] && [ "$inc" = ui ]; }; then
      echo "layer: $file:$line includes $inc/ (src/$dir may not)"
      bad=1
    fi
  done < <(grep -rn -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"/]+/' "src/$dir" --include='*.h' --include='*.cpp')
  if [ "$own" -lt "$(rank native)" ]; then
    while IFS= read -r hit; do
      echo "layer: $hit (Qt Widgets or Gui below src/native)"
      bad=1
    done < <(grep -rn -E '#[[:space:]]*include[[:space:]]*<Q(Widget|Application|Painter|Pixmap|Image|Gui|tWidgets|tGui)' "src/$dir" || true)
  fi
done
[ "$bad" -eq 0 ] && echo "layers: every include follows the folder stack"
exit "$bad"
