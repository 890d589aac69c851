// Links the whole logic library without Qt Widgets: a logic file that uses a
// widget leaves an undefined symbol here and the build fails.
int main() { return 0; }
