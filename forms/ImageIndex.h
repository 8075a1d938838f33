// Indexes of the data module's shared images, apart from the module so that tables without Qt
// can name a picture.
#pragma once

enum TImageIndex : int {
    imgNew, imgOpen, imgSave, imgPrint, imgCut, imgCopy, imgPaste, imgDelete,
    imgTable, imgFit, imgResText, imgGraph, imgOptions, imgHelp,
    ImageCount
};
