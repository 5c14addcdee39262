#include <cstdio>

int main()
{
    std::puts("Rotanik: the program window is not there yet.");
    return 0;
}
