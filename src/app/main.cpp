// Entry point of the game. For now it only starts and ends; the application object takes over
// here once it exists.
int main() { return 0; }
