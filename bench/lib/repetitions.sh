# A run's measurements taken in groups, each group one repetition of a figure: its median, or
# for a worst case its 90th percentile. Source it after bench/lib/figures.sh.
# shellcheck shell=bash

# group_values FILE SIZE median|p90 [DIVISOR]: each whole group of SIZE numbers of FILE (in the
# order taken), its median or its 90th percentile (the nearest rank) divided by DIVISOR, one a
# line; a group left incomplete at the end is passed over.
group_values() {
  awk -v size="$2" -v kind="$3" -v divisor="${4:-1}" '
    function sort_group(   i, j, v) {
      for (i = 2; i <= size; i++) {
        v = w[i]
        for (j = i - 1; j >= 1 && w[j] > v; j--) w[j + 1] = w[j]
        w[j + 1] = v
      }
    }
    {
      w[++n] = $1
      if (n < size) next
      sort_group()
      if (kind == "median")
        value = (size % 2) ? w[(size + 1) / 2] : (w[size / 2] + w[size / 2 + 1]) / 2
      else
        value = w[int((9 * size + 9) / 10)]
      printf "%.4f\n", value / divisor
      n = 0
    }' "$1"
}

# add_repetitions FIGURE RUN: each number on the standard input a repetition of the figure in
# the run.
add_repetitions() {
  local value
  while read -r value; do figure_add "$1" "$2" "$value"; done
}

# paired_ratios FILE BASELINE: the ratio of each line of FILE to the same line of BASELINE,
# one a line, as far as both go.
paired_ratios() {
  paste -d ' ' "$1" "$2" | awk 'NF == 2 && $2 > 0 { printf "%.4f\n", $1 / $2 }'
}
