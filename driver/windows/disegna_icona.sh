#!/usr/bin/env bash
# Draws genera_scenario.ico, the program's icon: a dark rail track on a
# light-green ground, at 16, 32 and 48 pixels, 16 colours. Run it again
# (ImageMagick's /usr/bin/convert) only to change the icon; the build uses the
# committed file.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
lavoro="$(mktemp -d)"
trap 'rm -rf "$lavoro"' EXIT
for lato in 16 32 48; do
    # Two rails and three sleepers, drawn on a 48-pixel square and scaled.
    /usr/bin/convert -size 48x48 xc:'#c8e6c0' -fill '#5a3a1e' \
        -draw 'rectangle 8,8 39,13' -draw 'rectangle 8,21 39,26' -draw 'rectangle 8,34 39,39' \
        -fill '#202020' -draw 'rectangle 14,2 18,45' -draw 'rectangle 29,2 33,45' \
        -filter point -resize "${lato}x${lato}" -colors 16 "$lavoro/$lato.png"
done
/usr/bin/convert "$lavoro/16.png" "$lavoro/32.png" "$lavoro/48.png" genera_scenario.ico
