# SPDX-License-Identifier: GPL-2.0-or-later
# The options of build/, sourced by ./run.sh and ./test.sh. They differ
# only in the targets they add (the tests, the benchmarks), never in how a
# file of the program is compiled, so ./run.sh then ./test.sh compiles
# each file once. Warnings are errors in both, as the code has none with
# Debian's compiler; ./run.sh builds again with warnings only reported when
# another compiler finds some.
velunis_common_options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELUNIS_DEVELOPER=ON)
velunis_run_options=("${velunis_common_options[@]}" -DBUILD_TESTING=OFF -DVELUNIS_BENCH=OFF)
velunis_test_options=("${velunis_common_options[@]}" -DBUILD_TESTING=ON -DVELUNIS_BENCH=ON)
