// The calculation tables of the totals tests serve the summary tests too.
#include "core/TabelasCalculo.cpp"
