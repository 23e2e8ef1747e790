# The console's layout for the end-to-end runs, read once from layout-probe: the places of the
# controls of its windows and the palette's colours, so that no script copies them. Source it,
# then call layout_load.
# shellcheck shell=bash
# The functions below return through namerefs, whose assignments shellcheck takes for unused.
# shellcheck disable=SC2034

declare -gA LAYOUT_PLACES=()
declare -gA LAYOUT_COLOURS=()
declare -gA LAYOUT_FONTS=()

# layout_load <layout-probe program>
layout_load() {
  local probe=$1 kind window name rest
  if [[ ! -x "$probe" ]]; then
    echo "no layout probe at '$probe': build layout-probe (tests/e2e) first" >&2
    return 1
  fi
  while read -r kind window name rest; do
    case $kind in
      place) LAYOUT_PLACES["$window.$name"]=$rest ;;
      font) LAYOUT_FONTS["$window.$name"]=$rest ;;
      colour) LAYOUT_COLOURS["$window"]=$name ;;
    esac
  done < <("$probe")
  ((${#LAYOUT_PLACES[@]} > 0)) || { echo "layout-probe printed no places" >&2; return 1; }
}

# layout_place <array> <window> <control>: (left top width height colour font-colour), in the
# window's client coordinates, colours as RRGGBB.
layout_place() {
  local -n layout_into=$1
  local place=${LAYOUT_PLACES["$2.$3"]:-}
  if [[ -z "$place" ]]; then
    echo "the layout has no control $3 in $2" >&2
    return 1
  fi
  read -r -a layout_into <<<"$place"
}

# layout_point <array> <window> <control> [<x fraction> <y fraction>]: a point of the control,
# by default its centre; fractions in quarters (1 1: a quarter in from the top-left corner).
layout_point() {
  local -n layout_point_into=$1
  local layout_point_rect=() x_quarters=${4:-2} y_quarters=${5:-2}
  layout_place layout_point_rect "$2" "$3" || return 1
  local -n r=layout_point_rect
  layout_point_into=($((r[0] + r[2] * x_quarters / 4)) $((r[1] + r[3] * y_quarters / 4)))
}

# layout_area <variable> <window> <control>: the control's rectangle as WxH+L+T.
layout_area() {
  local -n layout_area_into=$1
  local layout_area_rect=()
  layout_place layout_area_rect "$2" "$3" || return 1
  local -n r=layout_area_rect
  layout_area_into="${r[2]}x${r[3]}+${r[0]}+${r[1]}"
}

# layout_colour <variable> <palette name>: the colour as RRGGBB.
layout_colour() {
  local -n layout_colour_into=$1
  layout_colour_into=${LAYOUT_COLOURS["$2"]:-}
  if [[ -z "$layout_colour_into" ]]; then
    echo "the palette has no colour $2" >&2
    return 1
  fi
}

# layout_controls_in <array> <window> <font>: the window's controls whose font is <font>, as
# "<character height> <bold 0 or 1> <face name>" ("13 1 Tahoma").
layout_controls_in() {
  local -n layout_controls_into=$1
  local key
  layout_controls_into=()
  for key in "${!LAYOUT_FONTS[@]}"; do
    if [[ $key == "$2".* && ${LAYOUT_FONTS[$key]} == "$3" ]]; then
      layout_controls_into+=("${key#"$2".}")
    fi
  done
}
