#include <cstdio>

int main() {
    std::puts("quilby-dico");
    return 0;
}
