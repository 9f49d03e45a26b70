#include "cli/Program.h"

int main(int argc, char** argv)
{
    return runPellora(argc, argv);
}
