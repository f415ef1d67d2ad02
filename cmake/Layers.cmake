# The layers, bottom to top, one folder each. A file includes only headers
# of its own layer and of those below it. The build adds the folders in this
# order, and cmake/check-layers.sh reads this line.
set(ORVEL_LAYERS platform host sound values imaging engine moviedata scripts movie shell)
