#include <cstdio>
int main() { std::puts("marionette"); return 0; }
