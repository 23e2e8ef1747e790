# shellcheck shell=bash
# The figures' common form, sourced by scripts/bench.sh and by the sections. A figure is
# measured in several runs (separate starts of what is measured), each run giving one or more
# repetitions, and once more in a further run that checks it repeats: its median is to land
# inside the range of the runs before. A figure's measurements are lines "RUN VALUE" of a file,
# RUN the run's number (1, 2, ...) or "further"; a line "RUN VALUE bound" is an end of a run's
# spread that a run measured itself (its lowest and highest round), which widens the range but
# is no repetition of the median.
#
#   source bench/lib/figures.sh
#   figure_add FILE RUN VALUE [bound]  appends a measurement
#   figure_cells FORMAT FILE           "| median | low–high | further |" of a table row
#   figure_stats FILE                  "median low high runs further" (further empty if none)
# shellcheck shell=bash

# How many runs a range is made from, at least three; one further run follows them.
bench_runs=${BENCH_RUNS:-3}
((bench_runs >= 3)) || bench_runs=3

figure_add() { printf '%s %s%s\n' "$2" "$3" "${4:+ $4}" >>"$1"; }

# figure_stats FILE: the median of the runs' medians, the lowest and highest repetition (or
# bound) over the runs, how many runs there were and the further run's median; nothing when no
# run measured the figure.
figure_stats() {
  [[ -s $1 ]] || return 0
  sort -k1,1 -k2,2g "$1" | awk '
    function median(values, count) {
      return (count % 2) ? values[(count + 1) / 2] : (values[count / 2] + values[count / 2 + 1]) / 2
    }
    # The lines come sorted by run, then value: a run ends where the next begins.
    function close_run() {
      if (run == "") return
      if (run == "further") further = (count ? median(values, count) : "")
      else if (count) medians[++runs] = median(values, count)
      count = 0
    }
    $1 != run { close_run(); run = $1 }
    $1 != "further" {
      if (!seen || $2 < low) low = $2
      if (!seen || $2 > high) high = $2
      seen = 1
    }
    $3 != "bound" { values[++count] = $2 }
    END {
      close_run()
      if (!runs) exit
      # Few runs: sorting their medians in place is enough.
      for (i = 1; i <= runs; i++) for (j = i + 1; j <= runs; j++)
        if (medians[j] < medians[i]) { t = medians[i]; medians[i] = medians[j]; medians[j] = t }
      printf "%.9g %.9g %.9g %d %s\n", median(medians, runs), low, high, runs,
        (further != "" ? sprintf("%.9g", further) : "")
    }'
}

# inside LOW HIGH VALUE: whether the value lies in the range.
inside() { awk -v low="$1" -v high="$2" -v v="$3" 'BEGIN { exit !(v >= low && v <= high) }'; }

# figure_cells FORMAT FILE: the median, the range over the runs and the further run with
# whether it landed inside, each written by the function FORMAT (time_text, ms_text, ...).
figure_cells() {
  local format=$1 median low high runs further repeats
  read -r median low high runs further <<<"$(figure_stats "$2")"
  if [[ -z $median ]]; then
    printf '| not measured | | |'
    return
  fi
  repeats="no further run"
  if [[ -n $further ]]; then
    repeats="$("$format" "$further"), **outside**"
    inside "$low" "$high" "$further" && repeats="$("$format" "$further"), inside"
  fi
  printf "| %s | %s–%s (%d run%s) | %s |" "$("$format" "$median")" "$("$format" "$low")" \
    "$("$format" "$high")" "$runs" "$( ((runs == 1)) || echo s)" "$repeats"
}

# figure_median FILE: the median over the runs, for goals and ratios.
figure_median() { figure_stats "$1" | cut -d' ' -f1; }

# The formats. A time in µs with three significant digits in the unit that fits it.
time_text() {
  awk -v us="$1" 'BEGIN {
    split("ns µs ms s", unit, " "); value = us * 1000; i = 1
    while (value >= 999.5 && i < 4) { value /= 1000; i++ }
    printf "%.3g %s", value, unit[i] }'
}
ms_text() { awk -v ms="$1" 'BEGIN { printf "%.1f ms", ms }'; }
seconds_text() { awk -v s="$1" 'BEGIN { printf "%.3f s", s }'; }
megabytes() { awk -v b="$1" 'BEGIN { printf "%.1f MB", b / 1e6 }'; }
number_text() { awk -v n="$1" 'BEGIN { printf "%.3g", n }'; }
ratio_text() { awk -v r="$1" 'BEGIN { printf "%.2fx", r }'; }

# holds VALUE le|lt GOAL
holds() { awk -v v="$1" -v op="$2" -v goal="$3" 'BEGIN { exit !(op == "le" ? v <= goal : v < goal) }'; }
# met VALUE le|lt|- GOAL: a "Goal met" cell.
met() {
  if [[ $2 == - || -z $1 ]]; then
    echo "—"
  elif holds "$1" "$2" "$3"; then
    echo "yes"
  else
    echo "**no**"
  fi
}

# median_of: the median of the numbers on the standard input, one a line.
median_of() {
  sort -g | awk '{ v[NR] = $1 } END {
    if (NR) print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# run_names: the runs' names in order, the further run last: "1 2 3 further".
run_names() {
  seq "$bench_runs"
  echo further
}
