/* The least a whole process does: starts and ends, for hyperfine, beside
   a velmoq run that lists an empty folder and exits. */
int main(void) {
    return 0;
}
