// The program of a layer's link check: it links every object of one layer's
// library and the libraries below it, so a call that runs up the layer order
// is left undefined and fails the link. It is never run.
int main() {
    return 0;
}
