// The seam of the window layer, for a file outside platform/gui to include.
