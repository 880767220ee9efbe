/*
 * Hands the command line to Run and exits with its code.
 */
#include "app/run.h"

int main(int argc, char** argv) { return rubout::app::Run(argc, argv); }
