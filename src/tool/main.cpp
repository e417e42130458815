#include <cstdio>

int main() {
    std::puts("ferrio: this build is not yet complete; no operation is available.");
    return 2;
}
