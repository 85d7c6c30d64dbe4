kv9cosys-gtrans-tf 1
affine 0 0 1 0 0 1
