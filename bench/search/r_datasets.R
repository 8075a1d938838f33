#!/usr/bin/Rscript
# Writes the real samples of qv_bench_search from R's base datasets package, one column x per
# file, beside this script: rivers (lengths of 141 rivers, heavy right tail, rounded to 5 or 10
# miles), islands (areas of 48 land masses, small and extremely skewed), faithful_eruptions
# (272 eruption times, bimodal), quakes_mag (1,000 magnitudes on a grid of 0.1, many ties),
# precip (70 yearly rainfalls, skewed to the left: the generalized extreme value's L-moment
# estimate puts its upper end below the maximum), eurodist (210 road distances between European
# cities: the triangular's inner maximum beside the local one on the minimum), quakes_depth (1,000
# earthquake depths, multimodal, many ties), state_area (areas of the 50 states, a heavy right
# tail), airmiles (24 yearly passenger miles, growing: the Dagum's power-function limit),
# faithful_waiting (272 waiting times between eruptions, bimodal, whole minutes), mtcars_mpg (32
# fuel consumptions, a small sample) and usaccdeaths (72 monthly accidental deaths, seasonal): on
# the last two the Burr's maximum with the location at 0 is interior, k near 1. state_hsgrad (the
# shares of high-school graduates of the 50 states) and quakes_stations (1,000 counts of reporting
# stations): the Pearson 6 search with a free location had ended against the minimum with the
# first shape below 1, and along the ridge towards the inverse gamma, below the gamma limit.
# mtcars_qsec (32 quarter-mile times): with the location at 0 the Pearson 6 simplex had shrunk
# short of the maximum where both shapes are in the hundreds.
# state_lifeexp (the life expectancies of the 50 states): the Dagum with a free location had
# stopped far from its inner maximum with k 0.07 beside the power function's best location.
args <- commandArgs(trailingOnly = FALSE)
here <- dirname(normalizePath(sub("^--file=", "", args[grep("^--file=", args)])))
samples <- list(
    rivers = datasets::rivers,
    islands = unname(datasets::islands),
    faithful_eruptions = datasets::faithful$eruptions,
    quakes_mag = datasets::quakes$mag,
    precip = unname(datasets::precip),
    eurodist = as.numeric(datasets::eurodist),
    quakes_depth = datasets::quakes$depth,
    state_area = as.numeric(datasets::state.area),
    airmiles = as.numeric(datasets::airmiles),
    faithful_waiting = datasets::faithful$waiting,
    mtcars_mpg = datasets::mtcars$mpg,
    usaccdeaths = datasets::USAccDeaths,
    state_hsgrad = unname(datasets::state.x77[, "HS Grad"]),
    quakes_stations = datasets::quakes$stations,
    mtcars_qsec = datasets::mtcars$qsec,
    state_lifeexp = unname(datasets::state.x77[, "Life Exp"])
)
for (name in names(samples))
    write.table(data.frame(x = as.numeric(samples[[name]])), file.path(here, paste0(name, ".csv")),
                row.names = FALSE, quote = FALSE)
