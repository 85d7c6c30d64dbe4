kv9cosys-gtrans-tf 1

# no affine line
height 1.5
area 0 0 10 10
